#include "reports/monthly/graded_monthly.h"
#include "common/db.h"
#include "common/key_list.h"
#include "common/values.h"
#include "reports/monthly/monthly_edition.h"
#include "reports/monthly/month_range.h"
#include "reports/monthly/monthly_ledger.h"
#include "reports/frame/report_runner.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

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

GradedItems LoadGradedItems(Db& db, const GradedRun& run) {
    GradedItems out;
    const QString joins = QStringLiteral(
        "FROM 业主表 Y JOIN 室表 S ON Y.S_ID = S.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID "
        "JOIN WYDJ J ON Y.ZH_ID = J.ZH_ID JOIN 分等收费标准明细 D ON J.分等标准 = D.分等代号 "
        "WHERE L.管理处 = ? AND J.DH = ?");
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT Y.ZH_ID, D.项目编号, D.项目名称, D.金额, D.比例, D.执行年月, D.取消年月 ")
                              + joins + QStringLiteral(" AND %1 <= ? ORDER BY Y.ZH_ID")
                                            .arg(monthly_sql::MonthOfDate(QStringLiteral("J.StDate"))),
                          {run.office.code, run.item.code, run.month.trimmed()});
    qint64 household = 0;
    while (q.next()) {
        const QString code = GradedCode(q.value(1));
        if (q.value(4).isNull() || q.value(5).isNull())
            throw DbError(-2147217900, QStringLiteral("分等收费项目“%1 %2”没有设置比例或执行年月，不能统计")
                                           .arg(code, TextOf(q.value(2))));
        const qint64 h = q.value(0).toLongLong();
        const int at = int(out.entries.size());
        if (out.entries.empty() || h != household) {
            out.households.insert(h, {at, at});
            household = h;
        } else {
            out.households[h].second = at;
        }
        const Decimal share = Decimal::FromDouble(q.value(4).toDouble(), 6);
        qint64 millionths = share.digits;
        for (int s = share.scale; s < 6; ++s) millionths *= 10;
        out.entries.push_back({code, millionths, MonthlyMonth(q.value(5).toLongLong()),
                               q.value(6).isNull() ? 0 : MonthlyMonth(q.value(6).toLongLong())});
    }

    QSqlQuery list = db.exec(QStringLiteral("SELECT DISTINCT D.项目编号, D.项目名称 ") + joins,
                             {run.office.code, run.item.code});
    while (list.next()) out.itemRows << ReportCode{GradedCode(list.value(0)), TextOf(list.value(1))};
    std::stable_sort(out.itemRows.begin(), out.itemRows.end(), [](const ReportCode& a, const ReportCode& b) {
        if (a.code != b.code) return a.code < b.code;
        return a.name < b.name;
    });
    // An entry adds to the first item row of its code.
    QHash<QString, int> rowOf;
    for (int i = int(out.itemRows.size()) - 1; i >= 0; --i) rowOf.insert(out.itemRows[i].code, i);
    for (GradedEntry& e : out.entries) e.row = rowOf.value(e.code, -1);
    return out;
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
        return GradedMessage{QStringLiteral("有 %1 条应收帐款的收费年月为空或不是有效年月，未计入统计").arg(report.skipped),
                             {}, MsgIcon::Warning};
    return std::nullopt;
}

GradedReport RunGradedReport(Db& db, const GradedRun& run, ReportProgress* progress) {
    GradedReport report;
    report.run = run;
    const ReportMonth month = ReportMonth::Parse(run.month).value_or(ReportMonth{});
    if (progress) progress->setStage(QStringLiteral("正在从数据库获得数据,稍等..."));
    const GradedItems items = LoadGradedItems(db, run);
    if (items.itemRows.isEmpty()) return report;
    for (const ReportCode& c : items.itemRows) report.items.push_back({c.code, c.code + u' ' + c.name, {}});
    report.total.label = run.item.text();
    if (run.natures.isEmpty()) {
        report.outcome = GradedReport::Outcome::NoNature;
        return report;
    }

    // Households whose graded entries agree share one class: the receivables are summed in
    // the database by class, charge month and date months (the rules are linear in the
    // amount), and each sum is shared out by its class's entries.
    using GradedSignature = std::vector<std::tuple<int, qint64, MonthlyMonth, MonthlyMonth>>;
    std::map<GradedSignature, qint64> classOf;
    std::vector<std::pair<int, int>> classes;
    QList<std::pair<qint64, qint64>> householdClasses;
    householdClasses.reserve(items.households.size());
    for (auto it = items.households.cbegin(); it != items.households.cend(); ++it) {
        GradedSignature sig;
        for (int e = it->first; e <= it->second; ++e) {
            const GradedEntry& x = items.entries[size_t(e)];
            sig.emplace_back(x.row, x.share, x.from, x.until);
        }
        const auto [c, added] = classOf.try_emplace(std::move(sig), qint64(classes.size()));
        if (added) classes.push_back(*it);
        householdClasses << std::pair<qint64, qint64>{it.key(), c->second};
    }
    WorkTable classTable(db, QStringLiteral("graded_class"), KeyPairsSelect(db.dialect()), {KeyPairsValue(householdClasses)});
    db.exec(QStringLiteral("CREATE INDEX %1_zh ON %1 (a)").arg(classTable.name()));

    // A receivable counts once per household, whatever its current graded standard rows; one
    // of a household without graded entries by the report month counts nowhere.
    QVariantList params = {run.office.code, run.item.code};
    if (!run.allNatures) params += monthly_sql::Values(run.natures);
    params << run.item.code;
    const QString natures = run.allNatures ? QStringLiteral("1 = 1")
                                           : QStringLiteral("W.FWXZ_DH IN (%1)").arg(monthly_sql::Marks(run.natures.size()));
    const QString sql =
        QStringLiteral("SELECT K.b, %3, SUM(CAST(round(COALESCE(W.ZJ_JE, 0) * 10000) AS BIGINT)), COUNT(*) "
                       "FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID JOIN 室表 S ON S.S_ID = Y.S_ID "
                       "JOIN 楼表 L ON S.L_ID = L.L_ID LEFT JOIN %4 K ON K.a = W.ZH_ID "
                       "WHERE L.管理处 = ? AND W.ZJ_LX = ? AND %1 AND EXISTS (SELECT 1 FROM WYDJ J "
                       "WHERE J.ZH_ID = W.ZH_ID AND J.DH = ? AND J.分等标准 IS NOT NULL AND J.Histroy = 0) AND %2 "
                       "GROUP BY 1, 2")
            .arg(natures, MonthlyWindowSql(params, month), RangeMonthKeySql(), classTable.name());
    QSqlQuery q = db.execStreamed(sql, params);
    if (progress) progress->setStage(QStringLiteral("正在统计,稍等..."));

    GradedSums total;
    std::vector<GradedSums> sums(report.items.size());
    bool any = false;
    qint64 read = 0;
    LedgerRow r;
    while (q.next()) {
        any = true;
        if (progress && (++read & 1023) == 0) {
            progress->checkStop();
            progress->setDone(report.receivables);
        }
        if (q.value(0).isNull()) continue;  // no graded item by the report month: counts nowhere
        const std::pair<int, int>& range = classes[size_t(q.value(0).toLongLong())];
        const qint64 n = q.value(3).toLongLong();
        if (!RangeMonthsOfKey(q.value(1).toString(), r)) {
            report.skipped += n;
            continue;
        }
        r.je = Money::FromRaw(q.value(2).toLongLong());
        report.receivables += n;
        AddGradedReceivable(r, month, &items.entries[size_t(range.first)], &items.entries[size_t(range.second)], total,
                            sums);
    }
    if (!any) {
        report.outcome = GradedReport::Outcome::NoLedger;
        return report;
    }
    for (size_t i = 0; i < report.items.size(); ++i) FinishGradedRow(sums[i], report.items[i]);
    FinishGradedRow(total, report.total);
    BalanceGradedRows(report.items, report.total);
    report.outcome = GradedReport::Outcome::Done;
    return report;
}
