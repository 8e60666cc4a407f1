#include "company_crosscheck.h"
#include "common/db.h"
#include "ledger/states.h"
#include "reports/arrears/arrears_lists.h"
#include "reports/arrears/collection_analysis.h"
#include "reports/arrears/item_statistics.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/frame/report_lists.h"
#include "reports/monthly/monthly_run.h"
#include <QSqlQuery>
#include <map>

namespace st = ledger::states;

CrossCheckScope GeneratedCompanyScope() {
    CrossCheckScope s;
    s.offices = {{QStringLiteral("B1"), QStringLiteral("测试管理处1")}, {QStringLiteral("B2"), QStringLiteral("测试管理处2")}};
    s.departments = {QStringLiteral("D01"), QStringLiteral("D02")};
    for (int i = 1; i <= 6; ++i) {
        s.items << QStringLiteral("0%1").arg(i);
        s.itemNames << QStringLiteral("收费项目%1").arg(i);
    }
    s.natures = {QStringLiteral("01"), QStringLiteral("02")};
    s.months = {QStringLiteral("202403"), QStringLiteral("202409")};
    s.cutoffs = {QDate(2024, 6, 30), QDate(2024, 12, 31)};
    return s;
}

namespace {
class CompanyAuditor {
public:
    CompanyAuditor(Db& db, const CrossCheckScope& s) : db_(db), s_(s) {
        for (int i = 0; i < s.items.size(); ++i) itemList_ << ReportCode{s.items[i], s.itemNames.value(i)};
    }

    CrossCheckResult run() {
        for (int o = 0; o < s_.offices.size(); ++o) {
            const ReportCode& office = s_.offices[o];
            const QList<qint64> buildings = buildingsOf(office.code);
            for (const QString& month : s_.months) collected(office, s_.departments.value(o), buildings, month);
            for (const QDate& cutoff : s_.cutoffs) owed(office, buildings, cutoff);
        }
        CrossCheckResult out;
        out.figures = figures_;
        std::map<QString, std::vector<const CrossCheckFigure*>> groups;
        QStringList order;
        for (const CrossCheckFigure& f : out.figures) {
            if (!groups.count(f.group)) order << f.group;
            groups[f.group].push_back(&f);
        }
        for (const QString& g : order) {
            const auto& list = groups[g];
            bool same = true;
            for (const CrossCheckFigure* f : list) same = same && f->amount.RoundTo(2) == list.front()->amount.RoundTo(2);
            if (same) {
                ++out.agreeing;
                continue;
            }
            QStringList named;
            for (const CrossCheckFigure* f : list) named << f->source + u' ' + f->amount.toString(2);
            out.differences << g + QStringLiteral(": ") + named.join(QStringLiteral(", "));
        }
        out.differences += problems_;
        return out;
    }

private:
    void add(const QString& group, const QString& source, Money amount) { figures_.push_back({group, source, amount}); }

    QList<qint64> buildingsOf(const QString& office) {
        QList<qint64> out;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = ? ORDER BY L_ID"), {office});
        while (q.next()) out << q.value(0).toLongLong();
        return out;
    }

    // The ledger's sum of the receivables of an office's payers (by their rooms) and the items
    // under `condition`, whose parameters follow the office's and the items'.
    Money ledger(const QString& office, const QString& condition, const QVariantList& params) {
        QVariantList all{office};
        const QString items = ReportFilter::Of(s_.items).sql(QStringLiteral("w.ZJ_LX"), all);
        all += params;
        return Money::FromVariant(db_.scalar(
            QStringLiteral("SELECT SUM(w.ZJ_JE) FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                           "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = ? AND %1 AND %2")
                .arg(items, condition),
            all));
    }

    static Money shown(const QString& text) { return Money::Parse(text.trimmed()); }
    // The column of a grid's format whose header holds `name`.
    static int column(const QString& format, const QString& name) {
        const QStringList cols = format.split(u'|');
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].contains(name)) return i;
        return -1;
    }
    // The amount of the table's last row (its total) in the column headed `name`; 0 without rows.
    static Money lastRow(const ReportTable& t, const QString& name) {
        if (t.rows.empty()) return {};
        return shown(t.rows.text(t.rows.size() - 1, column(t.format, name)));
    }

    void collected(const ReportCode& office, const QString& dept, const QList<qint64>& buildings, const QString& month) {
        const QDate from = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        const ReportRange range{from, from.addMonths(1).addDays(-1)};
        const QString group = QStringLiteral("collected %1 %2").arg(office.code, month);
        const QString taxGroup = QStringLiteral("tax %1 %2").arg(office.code, month);

        QVariantList p;
        const QString inMonth = range.sql(QStringLiteral("w.ZJ_SKRQ"), p);
        add(group, QStringLiteral("总账"), ledger(office.code, QStringLiteral("NOT %1 AND %2").arg(st::Uncollected(QStringLiteral("w")), inMonth), p));

        CollectionSummaryRun summary;
        summary.offices = {office};
        summary.items = ReportFilter::Of(s_.items);
        summary.dates = range;
        summary.deptCode = dept;
        const CollectionSummaryTotals sums = SumCollectionRows(SummarizeCollections(db_, summary));
        add(group, QStringLiteral("收款汇总表"), sums.amount);
        add(taxGroup, QStringLiteral("收款汇总表"), sums.tax);

        DailyCollectionRun daily;
        static_cast<ReportRun&>(daily) = summary;
        const DailyCollectionTotals day = SumDailyCollections(ListDailyCollections(db_, daily));
        add(group, QStringLiteral("收款日报表"), day.amount);
        add(taxGroup, QStringLiteral("收款日报表"), day.tax);

        ChargeSummaryRun charges;
        charges.offices = {office};
        charges.items = summary.items;  // without it, the money of a code that is no listed item is counted too
        charges.dates = range;
        charges.fromText = range.from.toString(QStringLiteral("yyyy/MM/dd"));
        charges.toText = range.to.toString(QStringLiteral("yyyy/MM/dd"));
        charges.comparisonYear = month.left(4);
        charges.itemList = LoadCurrentItems(db_);
        charges.natureList = LoadReportNatures(db_);
        add(group, QStringLiteral("收费汇总"), ChargeSummaryTotal(SummarizeCharges(db_, charges)).total());

        CollectionAnalysisRun analysis;
        analysis.buildings = buildings;
        analysis.items = s_.items;
        analysis.dates = range;
        add(group, QStringLiteral("收款分析"), AnalyseCollections(db_, analysis).grand);

        add(group, QStringLiteral("综合月报表 实收合计"), monthly(office.code, month, MonthlyEditionKind::B, MonthlyCol::实收合计));
        add(taxGroup, QStringLiteral("综合月报表 当月税额"), monthly(office.code, month, MonthlyEditionKind::C, MonthlyCol::当月税额));
    }

    void owed(const ReportCode& office, const QList<qint64>& buildings, const QDate& cutoff) {
        const QString month = cutoff.toString(QStringLiteral("yyyyMM"));
        const QString dayAfter = cutoff.addDays(1).toString(Qt::ISODate);
        const QString group = QStringLiteral("owed %1 at %2").arg(office.code, cutoff.toString(Qt::ISODate));
        const QString ahead = QStringLiteral("ahead %1 at %2").arg(office.code, cutoff.toString(Qt::ISODate));
        const QString w = QStringLiteral("w");

        // Of a month up to the cut-off's, entered by the cut-off day, not collected by it, not
        // refunded, not closed by a settlement by then.
        add(group, QStringLiteral("总账"),
            ledger(office.code,
                   QStringLiteral("%1 <= ? AND (w.ZJ_BDRQ IS NULL OR w.ZJ_BDRQ < ?) AND (%2 OR w.ZJ_SKRQ >= ?) AND %3 AND %4")
                       .arg(st::ValidChargeMonth(w), st::Uncollected(w), st::Unrefunded(w), st::OpenAtCutoff(w)),
                   {month, dayAfter, dayAfter, dayAfter}));
        // Collected by the cut-off day for a later month, not refunded.
        add(ahead, QStringLiteral("总账"),
            ledger(office.code, QStringLiteral("NOT %1 AND w.ZJ_SKRQ < ? AND %2 > ? AND %3").arg(st::Uncollected(w), st::ValidChargeMonth(w), st::Unrefunded(w)),
                   {dayAfter, month}));

        ArrearsRun arrears;
        arrears.office = office;
        arrears.buildings = buildings;
        arrears.items = s_.items;
        arrears.itemList = itemList_;
        arrears.months.month = month;
        arrears.cutoff = cutoff;
        arrears.withoutLateEntries = true;
        const ArrearsList list = ListArrears(db_, arrears);
        add(group, QStringLiteral("欠收与溢收汇总 欠费"), list.dataRows == 0 ? Money() : shown(list.table.rows.text(list.table.rows.size() - 1, kArrearsAmount)));

        add(group, QStringLiteral("综合月报表 欠收合计"), monthly(office.code, month, MonthlyEditionKind::B, MonthlyCol::欠收合计));
        add(ahead, QStringLiteral("综合月报表 预收余额"), monthly(office.code, month, MonthlyEditionKind::B, MonthlyCol::预收余额));

        OverpaymentRun over;
        over.office = office;
        over.buildings = buildings;
        over.items = s_.items;
        over.itemList = itemList_;
        over.month = month;
        over.cutoff = cutoff;
        add(ahead, QStringLiteral("欠收与溢收汇总 溢收"), lastRow(ListOverpayment(db_, over), QStringLiteral("金额")));

        for (const ItemStatistic kind : {ItemStatistic::ArrearsSummary, ItemStatistic::OverpaymentSummary}) {
            ItemStatisticsRun items;
            items.kind = kind;
            items.cutoff = cutoff;
            items.offices = {office};
            items.items = itemList_;
            const ItemStatisticsResult r = RunItemStatistic(db_, items);
            const bool arrearsKind = kind == ItemStatistic::ArrearsSummary;
            add(arrearsKind ? group : ahead, arrearsKind ? QStringLiteral("项目欠费汇总统计") : QStringLiteral("项目溢收汇总统计"),
                r.dataRows == 0 ? Money() : lastRow(r.table, QStringLiteral("合计金额")));
        }
    }

    Money monthly(const QString& office, const QString& month, MonthlyEditionKind edition, MonthlyCol col) {
        MonthlyInputs in;
        in.edition = edition;
        in.month = month;
        in.grouping = MonthlyGrouping::Office;
        in.offices = {office};
        in.items = s_.items;
        in.itemNames = s_.itemNames;
        in.natures = s_.natures;
        const MonthlyRun run = RunMonthlyReport(db_, in);
        if (run.problem || !run.report) {
            problems_ << QStringLiteral("综合月报表 %1 %2: %3").arg(office, month, run.problem ? run.problem->text : QStringLiteral("no report"));
            return {};
        }
        const MonthlyRow* row = run.report->find(office);
        return shown((row ? *row : run.report->total)[col].text());
    }

    Db& db_;
    const CrossCheckScope& s_;
    QList<ReportCode> itemList_;
    std::vector<CrossCheckFigure> figures_;
    QStringList problems_;
};
}  // namespace

CrossCheckResult CrossCheckCompany(Db& db, const CrossCheckScope& scope) { return CompanyAuditor(db, scope).run(); }

QStringList CompareCompanyFigures(const CrossCheckResult& own, const CrossCheckResult& other) {
    QStringList out;
    std::map<QString, Money> theirs;
    for (const CrossCheckFigure& f : other.figures) theirs[f.group + QStringLiteral(" / ") + f.source] = f.amount;
    for (const CrossCheckFigure& f : own.figures) {
        const QString name = f.group + QStringLiteral(" / ") + f.source;
        const auto it = theirs.find(name);
        if (it == theirs.end()) out << name + QStringLiteral(": ") + f.amount.toString(2) + QStringLiteral(", the other has none");
        else if (it->second.RoundTo(2) != f.amount.RoundTo(2))
            out << name + QStringLiteral(": ") + f.amount.toString(2) + QStringLiteral(", the other ") + it->second.toString(2);
        if (it != theirs.end()) theirs.erase(it);
    }
    for (const auto& [name, amount] : theirs) out << name + QStringLiteral(": none, the other ") + amount.toString(2);
    return out;
}
