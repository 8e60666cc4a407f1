#include "reports/monthly/graded_monthly.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/states.h"
#include "reports/monthly/monthly_edition.h"
#include "reports/monthly/month_range.h"
#include "reports/monthly/monthly_ledger.h"
#include "reports/frame/report_runner.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <QSet>

namespace {
// A sum unit is 10^-12 yuan: a Money (10^-4) times a share in millionths of a percent (10^-8).
constexpr qint64 kGradedWhole = 100'000'000;          // the share of the total row: 100 %
constexpr qint64 kGradedPerCent = 10'000'000'000;     // sum units in a fen

__int128 GradedValue(const GradedSums& s, MonthlyCol c) { return s.v[int(c)]; }

Money GradedFen(__int128 v) { return Money::FromCents(ReportRoundedQuotient(v, kGradedPerCent)); }

MonthlyCell GradedAmountCell(Money m) {
    MonthlyCell c;
    c.kind = MonthlyCell::Kind::Amount;
    c.amount = m;
    return c;
}

MonthlyCell GradedRateCell(__int128 part, __int128 whole) {
    MonthlyCell c;
    if (whole == 0) {
        c.kind = MonthlyCell::Kind::NoRate;
    } else {
        c.kind = MonthlyCell::Kind::Rate;
        c.rate = ReportRoundedQuotient(part * 10000, whole);
    }
    return c;
}

// 率计算 over exact values V(n) of the row's report columns.
void GradedRates(GradedRow& row, const std::function<__int128(MonthlyCol)>& v) {
    using C = MonthlyCol;
    row.cells[int(C::回收率当月)] = GradedRateCell(v(C::收当月) + v(C::预收转入), v(C::当月应收));
    row.cells[int(C::回收率当年)] = GradedRateCell(v(C::当年累计数), v(C::当年累计应收));
    row.cells[int(C::回收率旧欠)] = GradedRateCell(v(C::旧欠累计数), v(C::旧欠应收));
    row.cells[int(C::累计回收率)] = GradedRateCell(v(C::当年累计数) + v(C::旧欠累计数), v(C::应收合计));
}

bool GradedSkipsColumn(MonthlyCol c) {
    // Columns of edition C only, and the rates, which are no sums.
    return !Edition(MonthlyEditionKind::B).has(c) || IsMonthlyRateCol(c);
}

// 项目编号 as the grid keeps it: a Null code is an empty one.
QString GradedCode(const QVariant& v) { return v.isNull() ? QString() : TextOf(v); }
}  // namespace

QString GradedProgramTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? kAppTitle : name;
}

std::optional<GradedMessage> CheckGradedRun(const GradedRun& run) {
    if (run.office.code.isEmpty()) return GradedMessage{QStringLiteral("请确定小区（项目）"), {}, MsgIcon::Information};
    if (run.item.code.isEmpty()) return GradedMessage{QStringLiteral("请确定收费项目"), {}, MsgIcon::Information};
    if (!ReportMonth::Parse(run.month)) return GradedMessage{QStringLiteral("统计年月非法"), GradedProgramTitle(), MsgIcon::None};
    // Every input is checked before anything runs: no nature, no run.
    if (run.natures.isEmpty()) return GradedMessage{QStringLiteral("请确定房屋性质!"), {}, MsgIcon::Information};
    return std::nullopt;
}

void AddGradedReceivable(const LedgerRow& r, const ReportMonth& m, const GradedEntry* first, const GradedEntry* last,
                         GradedSums& total, std::vector<GradedSums>& rows) {
    std::array<qint64, kMonthlyCols> delta{};
    for (const MonthlyRule& rule : MonthlyRules()) delta[int(rule.col)] += ApplyMonthlyRule(rule, r, m, false).raw();
    total.touched = true;
    for (int c = 0; c < kMonthlyCols; ++c) total.v[c] += __int128(delta[c]) * kGradedWhole;
    for (const GradedEntry* e = first; e <= last; ++e) {
        if (e->row < 0 || !e->inForce(r.cny)) continue;
        GradedSums& s = rows[size_t(e->row)];
        s.touched = true;
        for (int c = 0; c < kMonthlyCols; ++c) s.v[c] += __int128(delta[c]) * e->share;
    }
}

void FinishGradedRow(const GradedSums& in, GradedRow& row) {
    using C = MonthlyCol;
    GradedSums s = in;
    const auto set = [&](C c, __int128 v) { s.v[int(c)] = v; };
    const auto v = [&](C c) { return GradedValue(s, c); };
    if (s.touched) {
        set(C::应收合计, v(C::当年累计应收) + v(C::旧欠应收));
        set(C::实收合计, v(C::收当月) + v(C::收当年) + v(C::收旧欠) + v(C::预收));
        set(C::收欠费, v(C::收当年) + v(C::收旧欠));
        set(C::当月欠收, v(C::当月应收) - v(C::收当月) - v(C::预收转入));
        for (int i = 0; i < kMonthlyCols; ++i) {
            const C c = C(i);
            if (GradedSkipsColumn(c) || IsMonthlyArrearsCol(c)) continue;
            row.cells[i] = GradedAmountCell(GradedFen(s.v[i]));
        }
    }
    GradedRates(row, v);
    const Money 当年 = GradedFen(v(C::当年累计应收) - v(C::当年累计数));
    const Money 旧欠 = GradedFen(v(C::旧欠应收) - v(C::旧欠累计数));
    row.cells[int(C::欠收当年)] = GradedAmountCell(当年);
    row.cells[int(C::欠收旧欠)] = GradedAmountCell(旧欠);
    row.cells[int(C::欠收合计)] = GradedAmountCell(当年 + 旧欠);
}

void BalanceGradedRows(std::vector<GradedRow>& items, const GradedRow& total) {
    if (items.empty()) return;
    GradedRow& last = items.back();
    for (int i = 0; i < kMonthlyCols; ++i) {
        if (GradedSkipsColumn(MonthlyCol(i))) continue;
        Money sum;
        for (const GradedRow& r : items) sum += r.cells[i].value();
        const Money want = total.cells[i].value();
        if (want != sum) last.cells[i] = GradedAmountCell(last.cells[i].value() + (want - sum));
    }
    GradedRates(last, [&](MonthlyCol c) { return __int128(last[c].value().raw()) * kGradedWhole; });
}

namespace {
struct GradedColumnMap {
    std::array<int, kGradedCols> col{};
    GradedColumnMap() {
        col.fill(-1);
        const MonthlyEdition& b = Edition(MonthlyEditionKind::B);
        for (int i = 0; i < kMonthlyCols; ++i)
            if (b.gridCol[i] >= 0) col[size_t(b.gridCol[i])] = i;
    }
};
const GradedColumnMap& GradedColumns() {
    static const GradedColumnMap map;
    return map;
}
}  // namespace

MonthlyCol GradedColumnAt(int gridCol) { return MonthlyCol(GradedColumns().col[size_t(gridCol)]); }

QString GradedHeader(int headerRow, int gridCol) {
    if (gridCol == kGradedKeyCol) return {};
    if (headerRow == 2) return QStringLiteral("[%1]").arg(gridCol);
    if (gridCol == 0) return QStringLiteral("序号");
    if (gridCol == 1) return QStringLiteral("分等项目");
    const MonthlyEdition& b = Edition(MonthlyEditionKind::B);
    const MonthlyCol c = GradedColumnAt(gridCol);
    return headerRow == 0 ? b.groupHeader(c) : b.nameHeader(c);
}

QString GradedReport::gridText(int i, int gridCol) const {
    const bool isTotal = i >= int(items.size());
    const GradedRow& r = row(i);
    if (gridCol == 0) return isTotal ? QString() : QString::number(i + 1);
    if (gridCol == 1) return r.label;
    if (gridCol == kGradedKeyCol) return r.code;
    if (gridCol < 0 || gridCol > kGradedKeyCol) return {};
    return r[GradedColumnAt(gridCol)].text();
}

std::optional<GradedMessage> GradedOutcomeMessage(const GradedReport& report) {
    switch (report.outcome) {
    case GradedReport::Outcome::NoItems:
        return GradedMessage{report.run.item.text() + QStringLiteral("不是分等收费项目或没有设置分等收费标准"), {}, MsgIcon::None};
    case GradedReport::Outcome::NoNature: return GradedMessage{QStringLiteral("请确定房屋性质!"), {}, MsgIcon::Information};
    default: break;
    }
    if (report.skipped > 0)
        return GradedMessage{ledger::states::NoChargeMonthText(report.skipped), {}, MsgIcon::Warning};
    return std::nullopt;
}

namespace {
// A row of 分等收费标准明细 as read.
struct GradedStandardRow {
    QVariant code, name, amount, share, from, until;
};

// The rows of every graded standard, by 分等代号.
QHash<QString, std::vector<GradedStandardRow>> ReadGradedStandardRows(Db& db) {
    QHash<QString, std::vector<GradedStandardRow>> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 分等代号, 项目编号, 项目名称, 金额, 比例, 执行年月, 取消年月 FROM 分等收费标准明细"));
    while (q.next())
        if (!q.value(0).isNull())
            out[q.value(0).toString()].push_back({q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    return out;
}

// A value as SQL's DISTINCT tells it apart: Null apart from every text.
QString GradedDistinctText(const QVariant& v) { return v.isNull() ? QStringLiteral("\x01") : u'\x02' + v.toString(); }

// The household's graded standards as the statement gives them, separated by this character.
constexpr char16_t kGradedStandardSeparator = u'\x1f';

// The one statement of the run. Its rows: (0, the household's graded standards in force by the
// report month, the receivable's month key, the sum of the amounts in 10^-4, the count) for the
// receivables summed by standards and month key, and (1, a graded standard of the estate's
// households for the item, 1 when a row of it began by the report month) for the standards.
QString GradedRunSql(Db& db, const GradedRun& run, const ReportMonth& month, QVariantList& params) {
    const bool pg = db.dialect().isPostgres();
    params = {run.month.trimmed(), run.office.code, run.item.code, run.office.code, run.item.code};
    if (!run.allNatures) params += monthly_sql::Values(run.natures);
    params << run.item.code;
    const QString natures = run.allNatures        ? QStringLiteral("1 = 1")
                            : run.natures.isEmpty() ? QStringLiteral("1 = 0")
                                                    : QStringLiteral("W.FWXZ_DH IN (%1)").arg(monthly_sql::Marks(run.natures.size()));
    // The graded standards of the estate's households for the item (current and history rows,
    // households current or not).
    const QString standards = QStringLiteral(
        "WITH H AS (SELECT DISTINCT J.ZH_ID AS h, J.分等标准 AS g, CASE WHEN %1 <= ? THEN 1 ELSE 0 END AS f "
        "FROM WYDJ J JOIN 业主表 Y ON Y.ZH_ID = J.ZH_ID JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
        "WHERE L.管理处 = ? AND J.DH = ? AND J.分等标准 IS NOT NULL) ")
                                  .arg(monthly_sql::MonthOfDate(QStringLiteral("J.StDate")));
    const QString joined = pg ? QStringLiteral("string_agg(g, chr(31))") : QStringLiteral("group_concat(g, char(31))");
    return standards +
           QStringLiteral("SELECT 0, K.k, %3, SUM(CAST(round(COALESCE(W.ZJ_JE, 0) * 10000) AS BIGINT)), COUNT(*) "
                          "FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID JOIN 室表 S ON S.S_ID = Y.S_ID "
                          "JOIN 楼表 L ON S.L_ID = L.L_ID LEFT JOIN (SELECT h, %4 AS k FROM H WHERE f = 1 GROUP BY h) K "
                          "ON K.h = W.ZH_ID WHERE L.管理处 = ? AND W.ZJ_LX = ? AND %1 AND EXISTS (SELECT 1 FROM WYDJ J "
                          "WHERE J.ZH_ID = W.ZH_ID AND J.DH = ? AND J.分等标准 IS NOT NULL AND J.Histroy = 0) AND %2 "
                          "GROUP BY 1, 2, 3 UNION ALL SELECT 1, g, NULL, NULL, MAX(f) FROM H GROUP BY 2")
               .arg(natures, MonthlyWindowSql(params, month), RangeMonthKeySql(), joined);
}

// The graded entries of households with these standards (rows equal in every column count
// once); a share or first month missing is refused with the item's code and name.
std::vector<GradedEntry> GradedEntriesOf(QStringList standards, const QHash<QString, std::vector<GradedStandardRow>>& rows,
                                         const QHash<QString, int>& rowOf) {
    std::vector<GradedEntry> out;
    QSet<QString> seen;
    standards.sort();
    standards.removeDuplicates();
    for (const QString& g : standards) {
        for (const GradedStandardRow& d : rows.value(g)) {
            const QString code = GradedCode(d.code);
            if (d.share.isNull() || d.from.isNull())
                throw DbError(-2147217900, QStringLiteral("分等收费项目“%1 %2”没有设置比例或执行年月，不能统计")
                                               .arg(code, TextOf(d.name)));
            const QString key = GradedDistinctText(d.code) + GradedDistinctText(d.name) + GradedDistinctText(d.amount)
                                + GradedDistinctText(d.share) + GradedDistinctText(d.from) + GradedDistinctText(d.until);
            if (seen.contains(key)) continue;
            seen.insert(key);
            const Decimal share = Decimal::FromDouble(d.share.toDouble(), 6);
            qint64 millionths = share.digits;
            for (int s = share.scale; s < 6; ++s) millionths *= 10;
            out.push_back({code, millionths, MonthlyMonth(d.from.toLongLong()),
                           d.until.isNull() ? 0 : MonthlyMonth(d.until.toLongLong()), rowOf.value(code, -1)});
        }
    }
    return out;
}

struct GradedSum {
    QVariant standards;
    QString monthKey;
    qint64 raw = 0, count = 0;
};
}  // namespace

GradedReport RunGradedReport(Db& db, const GradedRun& run, ReportProgress* progress) {
    GradedReport report;
    report.run = run;
    const ReportMonth month = ReportMonth::Parse(run.month).value_or(ReportMonth{});
    if (progress) progress->setStage(QStringLiteral("正在从数据库获得数据,稍等..."));
    const QHash<QString, std::vector<GradedStandardRow>> standardRows = ReadGradedStandardRows(db);

    // One statement reads the standards of the estate's households and the receivables summed
    // by the standards in force by the report month and the month key (the rules are linear in
    // the amount); a receivable counts once per household, whatever its current graded standard
    // rows.
    QVariantList params;
    StreamedQuery q = db.execStreamed(GradedRunSql(db, run, month, params), params);
    std::vector<GradedSum> grouped;
    QStringList standards, inForce;
    qint64 read = 0;
    while (q.next()) {
        if (progress && (++read & 1023) == 0) {
            progress->checkStop();
            progress->setDone(read);
        }
        if (q.value(0).toInt() == 1) {
            standards << q.value(1).toString();
            if (q.value(4).toInt() == 1) inForce << q.value(1).toString();
            continue;
        }
        grouped.push_back({q.value(1), q.value(2).toString(), q.value(3).toLongLong(), q.value(4).toLongLong()});
    }

    // The item rows: the graded items of the estate and item whatever their month, by 项目编号;
    // an entry adds to the first item row of its code.
    QList<ReportCode> itemRows;
    QSet<QString> listed;
    for (const QString& g : standards)
        for (const GradedStandardRow& d : standardRows.value(g))
            if (const QString key = GradedDistinctText(d.code) + GradedDistinctText(d.name); !listed.contains(key)) {
                listed.insert(key);
                itemRows << ReportCode{GradedCode(d.code), TextOf(d.name)};
            }
    std::stable_sort(itemRows.begin(), itemRows.end(), [](const ReportCode& a, const ReportCode& b) {
        if (a.code != b.code) return a.code < b.code;
        return a.name < b.name;
    });
    QHash<QString, int> rowOf;
    for (int i = int(itemRows.size()) - 1; i >= 0; --i) rowOf.insert(itemRows[i].code, i);
    GradedEntriesOf(inForce, standardRows, rowOf);  // refuses an entry without share or first month
    if (itemRows.isEmpty()) return report;
    for (const ReportCode& c : itemRows) report.items.push_back({c.code, c.code + u' ' + c.name, {}});
    report.total.label = run.item.text();
    if (run.natures.isEmpty()) {
        report.outcome = GradedReport::Outcome::NoNature;
        return report;
    }
    if (progress) progress->setStage(QStringLiteral("正在统计,稍等..."));

    GradedSums total;
    std::vector<GradedSums> sums(report.items.size());
    QHash<QString, std::vector<GradedEntry>> entriesOf;
    LedgerRow r;
    for (const GradedSum& g : grouped) {
        // No graded item by the report month: counts nowhere.
        if (g.standards.isNull()) continue;
        const QString key = g.standards.toString();
        auto it = entriesOf.find(key);
        if (it == entriesOf.end())
            it = entriesOf.insert(key, GradedEntriesOf(key.split(QChar(kGradedStandardSeparator)), standardRows, rowOf));
        if (it->empty()) continue;
        if (!RangeMonthsOfKey(g.monthKey, r)) {
            report.skipped += g.count;
            continue;
        }
        r.je = Money::FromRaw(g.raw);
        report.receivables += g.count;
        AddGradedReceivable(r, month, &it->front(), &it->back(), total, sums);
    }
    if (grouped.empty()) {
        report.outcome = GradedReport::Outcome::NoLedger;
        return report;
    }
    for (size_t i = 0; i < report.items.size(); ++i) FinishGradedRow(sums[i], report.items[i]);
    FinishGradedRow(total, report.total);
    BalanceGradedRows(report.items, report.total);
    report.outcome = GradedReport::Outcome::Done;
    return report;
}
