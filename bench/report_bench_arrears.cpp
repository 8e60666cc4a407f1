/*
 * Runs each arrears, overpayment, collection, receipt and refund report with fixed inputs, and
 * pairs it with a plain query over the rows that report reads. The Step functions fill a run and
 * return the finished table, while the Bare functions build SQL and return what BenchReadAll
 * yields. Both halves of a pair draw offices, items, buildings and dates from the same helpers and
 * constants, so an input changed on one side has to change on the other. Conditions append their
 * values to one parameter list while the SQL text is put together, so text order and binding order
 * must agree.
 */
#include "report_bench_arrears.h"
#include "company_generator.h"
#include "common/db.h"
#include "reports/arrears/arrears_lists.h"
#include "reports/arrears/arrears_rules.h"
#include "reports/arrears/collection_analysis.h"
#include "reports/arrears/item_statistics.h"
#include "reports/arrears/refund_statistics.h"
#include "reports/arrears/yearly_receipts.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The SQL below also spells this day out as '202406', '202312' and similar literals, so moving the
// cut-off means changing those too.
const QDate kArrearsCutoff(2024, 6, 30);
const ReportRange kFirstQuarter{QDate(2024, 1, 1), QDate(2024, 3, 31)};
// B1 must stay first: the single-office reports take first(), while their bare queries and the
// building query name 'B1' literally.
const QList<ReportCode> kArrearsOffices = {{QStringLiteral("B1"), QStringLiteral("测试管理处1")},
                                           {QStringLiteral("B2"), QStringLiteral("测试管理处2")}};

// Gives "01" to "06". The zero is a fixed prefix, so a tenth item would come out as "010".
QStringList ArrearsBenchItems() {
    QStringList out;
    for (int i = 1; i <= 6; ++i) out << QStringLiteral("0%1").arg(i);
    return out;
}
QList<ReportCode> ArrearsBenchItemList() {
    QList<ReportCode> out;
    for (const QString& code : ArrearsBenchItems()) out << ReportCode{code, QStringLiteral("项目") + code};
    return out;
}
// Callers run this in both halves of a pair, so the lookup is part of the work on each side.
QList<qint64> ArrearsBenchBuildings(Db& db) {
    QList<qint64> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = 'B1' ORDER BY L_ID"));
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}
// Aliases w, y, s and l are what every condition passed to ArrearsBenchBare refers to. The text
// ends in WHERE, so the conditions may not be empty. The joins are inner: a charge without its
// household, room or building drops out.
const QString kBenchJoins = QStringLiteral(
    " FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE ");

// The conditions joined by AND. A braced list is evaluated in order, so the marks follow the
// order their values are bound in (the operands of + are not, under some compilers).
QString AllOf(const QStringList& conditions) { return conditions.join(QStringLiteral(" AND ")); }
// A bare query over the rows a report reads: `select`, the joins, the report's own conditions
// (the same rule of the same rows), then `tail` (a GROUP BY); read to its end.
qint64 ArrearsBenchBare(Db& db, const QString& select, const std::function<QString(QVariantList&)>& where,
                        const QString& tail = {}) {
    // The SQL is finished in its own statement because where() fills params as it runs; only then
    // are both handed to the database.
    QVariantList params;
    const QString sql = QStringLiteral("SELECT ") + select + kBenchJoins + where(params) + tail;
    // Without a tail the rows are streamed one by one from a plain select; a grouped query goes
    // through the ordinary exec.
    return tail.isEmpty() ? BenchReadAll(db.execStreamed(sql, params)) : BenchReadAll(db.exec(sql, params));
}
QString ArrearsBenchOffices(QVariantList& params) {
    return AllOf({ReportFilter::Of({QStringLiteral("B1"), QStringLiteral("B2")}).sql(QStringLiteral("l.管理处"), params),
                  ReportFilter::Of(ArrearsBenchItems()).sql(QStringLiteral("w.ZJ_LX"), params)});
}

ArrearsRun ArrearsBenchRun(Db& db) {
    ArrearsRun run;
    run.office = kArrearsOffices.first();
    run.buildings = ArrearsBenchBuildings(db);
    run.items = ArrearsBenchItems();
    run.itemList = ArrearsBenchItemList();
    run.months.month = QStringLiteral("202412");
    run.cutoff = kArrearsCutoff;
    return run;
}

ItemStatisticsRun ItemBenchRun(ItemStatistic kind) {
    ItemStatisticsRun run;
    run.kind = kind;
    run.cutoff = kArrearsCutoff;
    run.offices = kArrearsOffices;
    run.items = ArrearsBenchItemList();
    return run;
}
std::shared_ptr<const ReportTable> ItemBenchStep(Db& db, ItemStatistic kind) {
    return std::make_shared<const ReportTable>(std::move(RunItemStatistic(db, ItemBenchRun(kind)).table));
}

// The arrears bares spell what is owed in plain SQL of their own (no rule function of the
// program): the rows are the same on the generated company, whose charge months are all valid.
// Uncollected by the cut-off day, not closed by a settlement by then (its adjustment date, or
// without one its settlement date), of a month up to the one bound.
const QString kBenchOwedByCutoff = QStringLiteral(
    "(w.ZJ_SKRQ IS NULL OR w.ZJ_SKRQ >= ?) AND w.ZJ_CNY <= ? "
    "AND (w.ZJ_JZRQ IS NULL OR COALESCE(NULLIF(w.ZJ_TZRQ, ''), w.ZJ_JZRQ) >= ?)");
// The month bound is independent of the cut-off day. The arrears list passes 202412 and the item
// statistics 202406, so an unpaid charge of 202409 appears in the first and not in the second.
QString ArrearsBenchOwed(const QString& month, QVariantList& params) {
    // Comparing with the following day, 2024-07-01, makes the cut-off day inclusive: a receipt
    // dated 2024-06-30 counts as collected, even if its text carries a time, and one dated
    // 2024-07-01 is still owed.
    const QString dayAfter = kArrearsCutoff.addDays(1).toString(Qt::ISODate);
    // Day, month, day follows the three marks of kBenchOwedByCutoff.
    params << dayAfter << month << dayAfter;
    return kBenchOwedByCutoff;
}

// The range limits the day of receipt, not the month charged.
YearlyReceiptsRun YearlyBenchRun() { return {kArrearsOffices, ArrearsBenchItems(), {QDate(2023, 7, 1), QDate(2024, 5, 31)}}; }
}  // namespace

std::shared_ptr<const ReportTable> ArrearsListStep(Db& db) {
    return std::make_shared<const ReportTable>(ListArrears(db, ArrearsBenchRun(db)).table);
}
// The run is built once, outside the lambda, so its building query finishes before the charge
// query starts.
qint64 ArrearsListBare(Db& db) {
    const ArrearsRun run = ArrearsBenchRun(db);
    return ArrearsBenchBare(db, QStringLiteral("y.ZH_ID, w.ZJ_LX, w.ZJ_CNY, w.ZJ_JE"), [&](QVariantList& p) {
        return AllOf({QStringLiteral("l.管理处 = 'B1'"), ReportKeysSql(QStringLiteral("l.L_ID"), run.buildings, p),
                      ReportFilter::Of(run.items).sql(QStringLiteral("w.ZJ_LX"), p), ArrearsBenchOwed(run.months.month, p)});
    });
}

std::shared_ptr<const ReportTable> OverpaymentListStep(Db& db) {
    OverpaymentRun run;
    run.office = kArrearsOffices.first();
    run.buildings = ArrearsBenchBuildings(db);
    run.items = ArrearsBenchItems();
    run.itemList = ArrearsBenchItemList();
    run.month = QStringLiteral("202406");
    run.cutoff = kArrearsCutoff;
    return std::make_shared<const ReportTable>(ListOverpayment(db, run));
}
// No office condition is needed, as the building ids already come from B1 alone. The month 202406
// is written here and in the step, and the two must match.
qint64 OverpaymentListBare(Db& db) {
    const QList<qint64> buildings = ArrearsBenchBuildings(db);
    return ArrearsBenchBare(db, QStringLiteral("s.室, y.姓名, w.ZJ_CNY, w.ZJ_LX, w.ZJ_JE"), [&](QVariantList& p) {
        return AllOf({ReportKeysSql(QStringLiteral("l.L_ID"), buildings, p),
                      ReportFilter::Of(ArrearsBenchItems()).sql(QStringLiteral("w.ZJ_LX"), p),
                      arrears_rules::OverpaidInList(QStringLiteral("w"), kArrearsCutoff, QStringLiteral("202406"), p)});
    });
}

// The item statistics' bare queries: the sums per household, item and year column with the
// household's standard of the item, and the households' names and addresses (details: the
// report shows each household's item in its four year columns), or the households and sums
// per office and item (summaries), owed or overpaid at the cut-off.
namespace {
qint64 ItemBenchBare(Db& db, bool summary, bool owed) {
    // Owed: also not entered late after the cut-off day.
    const auto where = [&](QVariantList& p) {
        if (!owed) return AllOf({ArrearsBenchOffices(p), arrears_rules::OverpaidAtCutoff(QStringLiteral("w"), kArrearsCutoff, p)});
        return AllOf({ArrearsBenchOffices(p), ArrearsBenchOwed(QStringLiteral("202406"), p),
                      QStringLiteral("(w.ZJ_BDRQ IS NULL OR w.ZJ_BDRQ = '' OR w.ZJ_BDRQ < '2024-06-30')")});
    };
    // A household owing three months of one item gives three rows: DISTINCT counts it once, while
    // the sum takes all three amounts.
    if (summary)
        return ArrearsBenchBare(db, QStringLiteral("l.管理处, w.ZJ_LX, COUNT(DISTINCT w.ZH_ID), SUM(w.ZJ_JE)"), where,
                                QStringLiteral(" GROUP BY l.管理处, w.ZJ_LX"));
    // The column text is built before where() runs because its marks, if it has some, stand in the
    // SELECT ahead of the conditions. For arrears, 202112 falls in column 0, 202203 in 1, 202312
    // in 2 and 202406 in 3. The CASE needs no ELSE, since the conditions already stop at 202406.
    QVariantList params;
    // The year columns of the arrears: before 2022, 2022, 2023, 2024 up to the cut-off month.
    const QString column =
        owed ? QStringLiteral("CASE WHEN w.ZJ_CNY < '202201' THEN 0 WHEN w.ZJ_CNY <= '202212' THEN 1 "
                              "WHEN w.ZJ_CNY <= '202312' THEN 2 WHEN w.ZJ_CNY <= '202406' THEN 3 END")
             : arrears_rules::OverpaymentYears(kArrearsCutoff).columnSql(QStringLiteral("w.ZJ_CNY"), params);
    // Reads all households of both offices, including those without a matching charge. Its result
    // is dropped; the function returns only that of the query below.
    BenchReadAll(db.exec(QStringLiteral("SELECT y.ZH_ID, l.管理处, y.姓名, y.开始收费日期, l.地址1, l.字1, l.地址2, l.字2, "
                                        "l.地址3, l.字3, l.地址4, l.字4, s.室, s.字 FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID "
                                        "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 IN ('B1', 'B2')")));
    // Charges are summed before the standards are joined, so several matching standards could
    // repeat a row but not inflate its sum. The LEFT JOIN keeps a household without a standard,
    // with JE as NULL.
    return BenchReadAll(db.exec(QStringLiteral("WITH o AS (SELECT w.ZH_ID, w.ZJ_LX, %1 AS k, SUM(w.ZJ_JE) AS je").arg(column) +
                                    kBenchJoins + where(params) +
                                    QStringLiteral(" GROUP BY 1, 2, 3) SELECT o.ZH_ID, o.ZJ_LX, o.k, o.je, d.JE FROM o "
                                                   "LEFT JOIN WYDJ d ON d.ZH_ID = o.ZH_ID AND d.DH = o.ZJ_LX AND d.Histroy = 0"),
                                params));
}
}  // namespace

std::shared_ptr<const ReportTable> ItemArrearsDetailStep(Db& db) { return ItemBenchStep(db, ItemStatistic::ArrearsDetail); }
// The two flags are summary, then owed; they must agree with the ItemStatistic value in the step
// above.
qint64 ItemArrearsDetailBare(Db& db) { return ItemBenchBare(db, false, true); }
std::shared_ptr<const ReportTable> ItemOverpaymentDetailStep(Db& db) { return ItemBenchStep(db, ItemStatistic::OverpaymentDetail); }
qint64 ItemOverpaymentDetailBare(Db& db) { return ItemBenchBare(db, false, false); }
std::shared_ptr<const ReportTable> ItemArrearsSummaryStep(Db& db) { return ItemBenchStep(db, ItemStatistic::ArrearsSummary); }
qint64 ItemArrearsSummaryBare(Db& db) { return ItemBenchBare(db, true, true); }
std::shared_ptr<const ReportTable> ItemOverpaymentSummaryStep(Db& db) { return ItemBenchStep(db, ItemStatistic::OverpaymentSummary); }
qint64 ItemOverpaymentSummaryBare(Db& db) { return ItemBenchBare(db, true, false); }

std::shared_ptr<const ReportTable> CollectionAnalysisStep(Db& db) {
    CollectionAnalysisRun run;
    run.buildings = ArrearsBenchBuildings(db);
    run.items = ArrearsBenchItems();
    run.dates = kFirstQuarter;
    return std::make_shared<const ReportTable>(AnalyseCollections(db, run).table);
}
// Only receipts with an invoice number count: COALESCE makes NULL and the empty string fail the
// same test. The result has one row per household.
qint64 CollectionAnalysisBare(Db& db) {
    const QList<qint64> buildings = ArrearsBenchBuildings(db);
    return ArrearsBenchBare(db, QStringLiteral("w.ZH_ID, SUM(w.ZJ_JE)"), [&](QVariantList& p) {
        return AllOf({ReportKeysSql(QStringLiteral("s.L_ID"), buildings, p), kFirstQuarter.sql(QStringLiteral("w.ZJ_SKRQ"), p),
                      ReportFilter::Of(ArrearsBenchItems()).sql(QStringLiteral("w.ZJ_LX"), p),
                      QStringLiteral("COALESCE(w.发票号码, '') <> ''")});
    }, QStringLiteral(" GROUP BY w.ZH_ID"));
}

std::shared_ptr<const ReportTable> YearlyReceiptsStep(Db& db) {
    return std::make_shared<const ReportTable>(SummarizeYearlyReceipts(db, YearlyBenchRun())->table);
}
// Receipts are selected by the day paid but grouped by the year of the charge month. A 202212
// charge paid on 2023-08-05 is summed under 2022.
qint64 YearlyReceiptsBare(Db& db) {
    return ArrearsBenchBare(db, QStringLiteral("l.管理处, substr(w.ZJ_CNY, 1, 4), SUM(w.ZJ_JE)"), [](QVariantList& p) {
        return AllOf({ArrearsBenchOffices(p), YearlyBenchRun().dates.sql(QStringLiteral("w.ZJ_SKRQ"), p)});
    }, QStringLiteral(" GROUP BY l.管理处, substr(w.ZJ_CNY, 1, 4)"));
}

std::shared_ptr<const ReportTable> YearlyReceiptsDetailStep(Db& db) {
    return std::make_shared<const ReportTable>(YearlyReceiptsDetail(db, YearlyBenchRun(), QStringLiteral("B1"), 2024));
}
// The year 2024 is again that of the charge: a 202401 charge paid on 2023-12-20 is included, a
// 202312 charge paid on 2024-01-10 is not. Rows are summed per room and name.
qint64 YearlyReceiptsDetailBare(Db& db) {
    return ArrearsBenchBare(db, QStringLiteral("s.S_ID, y.姓名, SUM(w.ZJ_JE)"), [](QVariantList& p) {
        return AllOf({QStringLiteral("l.管理处 = 'B1' AND substr(w.ZJ_CNY, 1, 4) = '2024'"),
                      ReportFilter::Of(ArrearsBenchItems()).sql(QStringLiteral("w.ZJ_LX"), p),
                      YearlyBenchRun().dates.sql(QStringLiteral("w.ZJ_SKRQ"), p)});
    }, QStringLiteral(" GROUP BY s.S_ID, y.姓名"));
}

std::shared_ptr<const ReportTable> RefundStatisticsStep(Db& db) {
    RefundRun run;
    run.office = kArrearsOffices.first();
    run.itemList = ArrearsBenchItemList();
    run.dates = {QDate(2023, 1, 1), QDate(2024, 12, 31)};
    return std::make_shared<const ReportTable>(ListRefunds(db, run));
}
// The two-year range is written out both here and in the step, so the two must be changed
// together. It applies to ZJ_TKRQ, unlike the receipt reports, which filter on ZJ_SKRQ.
qint64 RefundStatisticsBare(Db& db) {
    return ArrearsBenchBare(db, QStringLiteral("s.室, y.姓名, w.ZJ_CNY, w.ZJ_TKRQ, w.ZJ_JE"), [](QVariantList& p) {
        return QStringLiteral("l.管理处 = 'B1' AND ") + ReportRange{QDate(2023, 1, 1), QDate(2024, 12, 31)}.sql(QStringLiteral("w.ZJ_TKRQ"), p);
    });
}
