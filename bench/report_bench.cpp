// The statistics reports at company size (by default 20,000 households: 2.88 million
// receivables, 200,000 receipts with 1.2 million lines, bench/company_generator.h), each beside
// one bare query over the same rows, on SQLite and, when TENVARA_TEST_PG names a server
// ("host:port:user"), on PostgreSQL in a scratch database. Each report runs in a process of
// its own (the program starts itself with --step), so that the peak memory of its export is
// its own.
//
// Bare query and report take turns, three times each (fifteen when the bare query takes under
// 50 ms), and the better of each counts.
// Per database it prints one line per report with both times, then "ratio <report> <run /
// bare>" and "rss_mb <report> <peak of the run and its export>"; at the end "ratio <sqlite|pg>
// <worst ratio>" over the reports whose bare query took at least 50 ms. A report of a later issue adds one function and one line of kReportSteps.
//
//   bench_reports [--households N] [--folder DIR] [--pg-database NAME] [--only REPORT,REPORT]
//                 [--databases sqlite,pg]
//
// With --folder the SQLite company is kept in DIR/company.db, and with --pg-database the
// PostgreSQL one in that database; later runs use them again.
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/schema.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/xlsx.h"
#include "company_generator.h"
#include "report_bench_arrears.h"
#include "reports/collection/charge_summary.h"
#include "reports/collection/collection_status.h"
#include "reports/ledgers/collection_assessment.h"
#include "reports/collection/collection_summary.h"
#include "reports/collection/daily_collection.h"
#include "reports/monthly/graded_monthly.h"
#include "reports/monthly/month_range.h"
#include "reports/monthly/month_range_scope.h"
#include "reports/monthly/monthly_inputs.h"
#include "reports/monthly/monthly_ledger.h"
#include "property/room_entry.h"
#include "reports/monthly/monthly_grid.h"
#include "reports/monthly/monthly_run.h"
#include "reports/ledgers/property_summary.h"
#include "reports/frame/report_frame.h"
#include "reports/frame/report_lists.h"
#include "reports/ledgers/resident_ledger.h"
#include "reports/ledgers/room_ledger.h"
#include "reports/collection/routine_items.h"
#include "reports/ledgers/signoff_reductions.h"
#include "reports/ledgers/vacant_rooms.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// ---- The company the reports are measured on ---------------------------------------------

// Both offices (B1 of D01, B2 of D02); March 2024 holds one receipt of every household, the
// first quarter of 2024 two months of collections.
const QDate kMarchFrom(2024, 3, 1), kMarchTo(2024, 3, 31), kQuarterFrom(2024, 1, 1), kQuarterTo(2024, 3, 31);
const QList<ReportCode> kBothOffices = {{QStringLiteral("B1"), QStringLiteral("测试管理处1")},
                                        {QStringLiteral("B2"), QStringLiteral("测试管理处2")}};
const ReportCode kOffice = kBothOffices.first();

QStringList ReportBenchItems() {
    QStringList out;
    for (int i = 1; i <= 6; ++i) out << QStringLiteral("0%1").arg(i);
    return out;
}

QList<qint64> ReportBenchBuildings(Db& db) {
    QList<qint64> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID FROM 楼表 WHERE 管理处 = ? ORDER BY L_ID"), {kOffice.code});
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

// The months of the five dates of a receivable (W) that the monthly statistics read beside its
// charge month: collected, refunded, entered, settled, adjusted. Their bare queries sum by
// these as well, since no figure of those reports can be worked out without them.
const QString kBenchDateMonths = QStringLiteral(
    "substr(W.ZJ_SKRQ, 1, 7), substr(W.ZJ_TKRQ, 1, 7), substr(W.ZJ_BDRQ, 1, 7), substr(W.ZJ_JZRQ, 1, 7), substr(W.ZJ_TZRQ, 1, 7)");
// The positions 1 .. n, for a GROUP BY.
QString BenchFirstColumns(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << QString::number(i);
    return out.join(QStringLiteral(", "));
}

// ---- The reports: each one's run (what the screen does: the run value's work and its
// table) and the bare query over the same rows ----------------------------------------------

using ReportTablePtr = std::shared_ptr<const ReportTable>;

ReportTablePtr ChargeSummaryStep(Db& db) {
    ChargeSummaryRun run;
    run.offices = kBothOffices;
    run.dates = {kQuarterFrom, kQuarterTo};
    run.fromText = QStringLiteral("2024/01/01");
    run.toText = QStringLiteral("2024/03/31");
    run.comparisonYear = QStringLiteral("2024");
    run.itemList = LoadCurrentItems(db);
    run.natureList = LoadReportNatures(db);
    return std::make_shared<const ReportTable>(ChargeSummaryTable(SummarizeCharges(db, run)));
}
qint64 ChargeSummaryBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT l.管理处, w.ZJ_LX, w.FWXZ_DH, COUNT(*), SUM(w.ZJ_JE) FROM WYZJ w "
                       "JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                       "WHERE l.管理处 IN ('B1', 'B2') AND w.ZJ_SKRQ >= '2024-01-01' AND w.ZJ_SKRQ < '2024-04-01' "
                       "GROUP BY l.管理处, w.ZJ_LX, w.FWXZ_DH")));
}

// The receipts the collection reports count: neither refunded nor voided, and no exchange's
// old receipt (the receipt named as exchanged by a receipt of its department).
const QString kBenchReceiptCounts = QStringLiteral(
    "COALESCE(t.退票日期, '') = '' AND COALESCE(t.作废日期, '') = '' AND COALESCE(t.被换票票据编号, '') = '' "
    "AND NOT EXISTS (SELECT 1 FROM 票据 x WHERE x.开票部门编号 = t.开票部门编号 AND x.内换票据编号 = t.票据编号 "
    "AND COALESCE(x.内换日期, '') <> '' AND (COALESCE(x.对应调换票据入库单, '') = '' OR x.对应调换票据入库单 = t.入库单编号))");

CollectionSummaryRun ReportBenchSummaryRun() {
    CollectionSummaryRun run;
    run.offices = kBothOffices;
    run.items = ReportFilter::Of(ReportBenchItems());
    run.dates = {kMarchFrom, kMarchTo};
    run.deptCode = QStringLiteral("D01");
    return run;
}
ReportTablePtr CollectionSummaryStep(Db& db) {
    return std::make_shared<const ReportTable>(CollectionSummaryTable(SummarizeCollections(db, ReportBenchSummaryRun())));
}
qint64 CollectionSummaryBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT t.开票部门编号, l.收费项目代号, SUM(l.金额), SUM(l.金额 - COALESCE(l.税额, 0)) "
                       "FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id WHERE t.开票部门编号 IN ('D01', 'D02') AND ") + kBenchReceiptCounts + QStringLiteral(" "
                       "AND t.收款日期 >= '2024-03-01' AND t.收款日期 < '2024-04-01' GROUP BY t.开票部门编号, l.收费项目代号")));
}

// The two receipt lists' bare queries read their lines in the order shown (by book, number,
// payer and line).
ReportTablePtr CollectionDetailStep(Db& db) {
    return std::make_shared<const ReportTable>(
        CollectionDetailTable(CollectionDetail(db, ReportBenchSummaryRun(), kOffice.code, QStringLiteral("01"))));
}
qint64 CollectionDetailBare(Db& db) {
    return BenchReadAll(db.execStreamed(
        QStringLiteral("SELECT t.入库单编号, t.票据编号, t.付款人, l.项目, l.摘要, l.金额, l.税额, t.收款日期, t.收款人, "
                       "t.开票人, t.开票日期 FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id WHERE t.开票部门编号 = 'D01' AND ") + kBenchReceiptCounts + QStringLiteral(" "
                       "AND t.收款日期 >= '2024-03-01' AND t.收款日期 < '2024-04-01' AND l.收费项目代号 = '01' "
                       "ORDER BY t.入库单编号, t.票据编号, t.付款人, l.ID")));
}

ReportTablePtr DailyCollectionStep(Db& db) {
    DailyCollectionRun run;
    run.offices = {kOffice};
    run.items = ReportFilter::Of(ReportBenchItems());
    run.dates = {kMarchFrom, kMarchTo};
    run.deptCode = QStringLiteral("D01");
    return std::make_shared<const ReportTable>(DailyCollectionTable(ListDailyCollections(db, run)));
}
qint64 DailyCollectionBare(Db& db) {
    return BenchReadAll(db.execStreamed(
        QStringLiteral("SELECT t.入库单编号, t.票据编号, t.付款人, t.地址, l.项目, l.摘要, l.金额, l.税额, t.开票日期, t.开票人, "
                       "t.收款日期, t.收款人 FROM 票据开票数据 l JOIN 票据 t ON t.ID = l.票据id WHERE t.开票部门编号 = 'D01' AND ") + kBenchReceiptCounts + QStringLiteral(" "
                       "AND (t.收款日期 >= '2024-03-01' AND t.收款日期 < '2024-04-01' "
                       "OR t.开票日期 >= '2024-03-01' AND t.开票日期 < '2024-04-01') ORDER BY t.入库单编号, t.票据编号, t.付款人, l.ID")));
}

ReportTablePtr RoutineItemsStep(Db& db) {
    RoutineItemsRun run;
    run.offices = {kOffice};
    run.buildings = ReportBenchBuildings(db);
    for (const QString& code : ReportBenchItems()) run.itemColumns << ReportCode{code, code};
    run.items = ReportFilter::Of(ReportBenchItems());
    run.dates = {kQuarterFrom, kQuarterTo};
    return std::make_shared<const ReportTable>(RoutineItemsTable(SpreadCollections(db, run), run));
}
qint64 RoutineItemsBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT w.ZH_ID, w.ZJ_CNY, w.ZJ_LX, SUM(w.ZJ_JE) FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID "
                       "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = 'B1' "
                       "AND w.ZJ_SKRQ >= '2024-01-01' AND w.ZJ_SKRQ < '2024-04-01' GROUP BY w.ZH_ID, w.ZJ_CNY, w.ZJ_LX")));
}

ReportTablePtr CollectionStatusStep(Db& db) {
    CollectionStatusRun run;
    run.buildings = ReportBenchBuildings(db);
    run.year = QStringLiteral("2024");
    run.period = 2;
    run.itemCode = QStringLiteral("01");
    return std::make_shared<const ReportTable>(CollectionStatus(db, run).table);
}
qint64 CollectionStatusBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT w.ZH_ID, w.ZJ_CNY, SUM(w.ZJ_JE), SUM(CASE WHEN w.ZJ_SKRQ IS NULL THEN 0 ELSE w.ZJ_JE END) "
                       "FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                       "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = 'B1' AND w.ZJ_LX = '01' "
                       "AND w.ZJ_CNY >= '202401' AND w.ZJ_CNY <= '202412' GROUP BY w.ZH_ID, w.ZJ_CNY")));
}

// ---- The property ledgers and the assessment ------------------------------------------------

// The rows the ledgers read beside the company's, written once (the first step that needs them):
// every room's nature from 2022, a third of them a shop from 2024-03-01 14:00; every household
// moved in on 2023-01-01 (a tenth moved out on 2024-02-01); a reduction of a tenth of the
// households on 2024-03-15 under an applied document.
void LedgerBenchRows(Db& db) {
    if (db.exists(QStringLiteral("SELECT 1 FROM WYXZ_GG"))) return;
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO WYXZ_GG (S_ID, GG_GGRQ, FWXZ_DH) SELECT S_ID, '2022-01-01', 房屋性质 FROM 室表"));
    db.exec(QStringLiteral("INSERT INTO WYXZ_GG (S_ID, GG_GGRQ, FWXZ_DH) "
                           "SELECT S_ID, '2024-03-01 14:00:00', '02' FROM 室表 WHERE S_ID % 3 = 0"));
    db.exec(QStringLiteral("INSERT INTO 业主信息变更 (S_ID, ZH_ID, 变更日期, 说明, 进户日期, BG_xzh) "
                           "SELECT S_ID, ZH_ID, '2023-01-01', '新进户', '2023-01-01', 姓名 FROM 业主表"));
    db.exec(QStringLiteral("INSERT INTO 业主信息变更 (S_ID, ZH_ID, 变更日期, 说明, 备注) "
                           "SELECT S_ID, ZH_ID, '2024-02-01', '迁出', 姓名 FROM 业主表 WHERE ZH_ID % 10 = 0"));
    db.exec(QStringLiteral("INSERT INTO 系统设置表 (名称, 值) VALUES ('减免性质', '困难减免')"));
    db.exec(QStringLiteral("INSERT INTO 签报情况表 (文号字, 签报类型, 类型详细, 签报性质, 数据修改日期) "
                           "VALUES ('BENCH-1', '减免', '困难户', '困难减免', '2024-03-10')"));
    db.exec(QStringLiteral("INSERT INTO 签报减免信息 (文号, ZH_ID, 项目名称, 减免日期, 减免开始日期, 减免结束日期, OLD应收金额, "
                           "应收金额, 减免金额) SELECT 'BENCH-1', ZH_ID, '收费项目1', '2024-03-15', '2024-04-01', '2024-12-31', "
                           "900, 450, 450 FROM 业主表 WHERE ZH_ID % 10 = 1"));
    t.commit();
    for (const char* table : {"WYXZ_GG", "业主信息变更", "签报情况表", "签报减免信息"})
        db.exec(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
}

ReportTablePtr PropertySummaryStep(Db& db) {
    LedgerBenchRows(db);
    QStringList natures;
    for (const NatureEntry& n : LoadNatures(db)) natures << n.code;
    const std::vector<NatureGroup> groups = SummarizeNatures(db, ReportBenchBuildings(db), QDate(2024, 6, 30));
    ReportTable t;
    t.format = kPropertyGrid1Format;
    const PropertyPass units = ComputePropertyPass(groups, natures, PropertyMeasure::Units);
    const PropertyPass areas = ComputePropertyPass(groups, natures, PropertyMeasure::Area);
    for (size_t k = 0; k < units.rows.size(); ++k) {
        const PropertyPass::Row &u = units.rows[k], &a = areas.rows[k];
        t.add({QString::number(k + 1), k < size_t(natures.size()) ? natures[qsizetype(k)] : kUndeterminedNature, u.measure,
               u.share, u.occupied, u.rate, a.measure, a.share, a.occupied, a.rate});
    }
    return std::make_shared<const ReportTable>(std::move(t));
}
// The rooms with the latest date of their nature rows and of their moves up to the day.
qint64 PropertySummaryBare(Db& db) {
    LedgerBenchRows(db);
    return BenchReadAll(db.exec(QStringLiteral(
        "SELECT s.房屋性质, COUNT(*), SUM(s.建筑面积), COUNT(h.d), COUNT(c.d) FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID "
        "LEFT JOIN (SELECT g.S_ID, MAX(g.GG_GGRQ) AS d FROM WYXZ_GG g JOIN 室表 gs ON gs.S_ID = g.S_ID "
        "JOIN 楼表 gl ON gl.L_ID = gs.L_ID WHERE gl.管理处 = 'B1' AND g.GG_GGRQ < '2024-07-01' GROUP BY g.S_ID) h "
        "ON h.S_ID = s.S_ID LEFT JOIN (SELECT c.S_ID, MAX(c.变更日期) AS d FROM 业主信息变更 c JOIN 室表 cs ON cs.S_ID = c.S_ID "
        "JOIN 楼表 cl ON cl.L_ID = cs.L_ID WHERE cl.管理处 = 'B1' AND c.变更日期 < '2024-07-01' GROUP BY c.S_ID) c "
        "ON c.S_ID = s.S_ID WHERE l.管理处 = 'B1' GROUP BY s.房屋性质")));
}

ReportTablePtr VacantRoomsStep(Db& db) {
    return std::make_shared<const ReportTable>(
        VacantRoomsTable(ListVacantRooms(db, ReportBenchBuildings(db)), {{kOffice.code, kOffice.text()}}));
}
// The lists' bare queries read the same rows in the order shown: here every room of the
// office with its current households, its address as shown, ordered by office, the address's
// four parts and the room (each shorter first).
qint64 VacantRoomsBare(Db& db) {
    QString order;
    for (int i = 1; i <= 4; ++i) order += QStringLiteral(", ") + NaturalOrderSql(QStringLiteral("COALESCE(l.地址%1, '')").arg(i));
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT l.管理处, %1 || COALESCE(s.室, '') || COALESCE(s.字, ''), y.ZH_ID, y.姓名, s.房屋性质, "
                       "y.进户日期, y.开始收费日期 FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID "
                       "LEFT JOIN 业主表 y ON y.S_ID = s.S_ID AND y.说明 = '新进户' WHERE l.管理处 = 'B1' "
                       "ORDER BY l.管理处%2, %3, s.S_ID, y.ZH_ID")
            .arg(AddressSql(QStringLiteral("l")), order, NaturalOrderSql(QStringLiteral("COALESCE(s.室, '')")))));
}

// The room ledger as a clerk walks it: a hundred rooms of B1 clicked one after another, the
// nature list read once (as the screen reads it when it opens). Its bare query: each room's
// two histories in their order.
QList<qint64> ReportBenchRooms(Db& db) {
    QList<qint64> rooms;
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.S_ID FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID WHERE l.管理处 = 'B1' "
                                         "AND s.S_ID % 3 = 0 ORDER BY s.S_ID LIMIT 100"));
    while (q.next()) rooms << q.value(0).toLongLong();
    return rooms;
}
ReportTablePtr RoomLedgerStep(Db& db) {
    LedgerBenchRows(db);
    static const QList<NatureEntry> natures = LoadNatures(db);
    static const QList<qint64> rooms = ReportBenchRooms(db);
    ReportTable t;
    t.format = QStringLiteral("序|变更日期|房屋性质|变更日期|变更说明|住户");
    for (qint64 room : rooms)
        for (const QStringList& r : LoadRoomLedger(db, room, natures)) t.add(r);
    return std::make_shared<const ReportTable>(std::move(t));
}
qint64 RoomLedgerBare(Db& db) {
    LedgerBenchRows(db);
    static const QList<qint64> rooms = ReportBenchRooms(db);
    qint64 read = 0;
    for (qint64 room : rooms)
        read += BenchReadAll(db.exec(QStringLiteral("SELECT 0 AS k, GG_GGRQ AS d, FWXZ_DH, NULL FROM WYXZ_GG WHERE S_ID = ? "
                                                          "UNION ALL SELECT 1, 变更日期, 说明, BG_xzh FROM 业主信息变更 "
                                                          "WHERE S_ID = ? ORDER BY k, d"),
                                           {room, room}));
    return read;
}

ResidentLedgerRun ReportBenchResidents(Db& db) {
    ResidentLedgerRun run;
    run.buildings = ReportBenchBuildings(db);
    return run;
}
ReportTablePtr RoomListStep(Db& db) {
    return std::make_shared<const ReportTable>(RoomListTable(RoomListRows(db, ReportBenchResidents(db))));
}
ReportTablePtr ResidentSummaryStep(Db& db) {
    return std::make_shared<const ReportTable>(ResidentSummaryTable(ResidentSummaryRows(db, ReportBenchResidents(db))));
}
// The two lists' bare queries read the columns their addresses are made of, in the order shown
// (each part shorter first, as the lists order them).
QString ResidentsBareOrder(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns) parts << NaturalOrderSql(QStringLiteral("COALESCE(%1, '')").arg(c));
    return parts.join(QStringLiteral(", "));
}
qint64 RoomListBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT l.路, l.弄, l.支弄, l.号, %1, s.室, y.姓名, k.FWXZ_XZ, y.进户日期, y.开始收费日期, s.建筑面积 "
                       "FROM 室表 s JOIN 楼表 l ON l.L_ID = s.L_ID LEFT JOIN FWXZK k ON k.FWXZ_DH = s.房屋性质 "
                       "LEFT JOIN 业主表 y ON y.S_ID = s.S_ID AND y.说明 = '新进户' WHERE l.管理处 = 'B1' ORDER BY %2")
            .arg(AddressSql(QStringLiteral("l")),
                 ResidentsBareOrder({QStringLiteral("l.路"), QStringLiteral("l.弄"), QStringLiteral("l.支弄"), QStringLiteral("l.号"),
                                     QStringLiteral("l.地址1"), QStringLiteral("l.地址2"), QStringLiteral("l.地址3"),
                                     QStringLiteral("l.地址4"), QStringLiteral("s.室")}))));
}
qint64 ResidentSummaryBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT %1, s.室, y.姓名, k.FWXZ_XZ, y.进户日期, y.开始收费日期, s.建筑面积, y.联系方式 "
                       "FROM 业主表 y JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID "
                       "LEFT JOIN FWXZK k ON k.FWXZ_DH = s.房屋性质 WHERE y.说明 = '新进户' AND l.管理处 = 'B1' ORDER BY %2")
            .arg(AddressSql(QStringLiteral("l")),
                 ResidentsBareOrder({QStringLiteral("l.地址1"), QStringLiteral("l.地址2"), QStringLiteral("l.地址3"),
                                     QStringLiteral("l.地址4"), QStringLiteral("s.室")}))));
}

ReportTablePtr SignoffReductionsStep(Db& db) {
    LedgerBenchRows(db);
    SignoffReductionRun run;
    run.offices = {QStringLiteral("B1"), QStringLiteral("B2")};
    run.natures = {QStringLiteral("困难减免")};
    run.dates = {kMarchFrom, kMarchTo};
    return std::make_shared<const ReportTable>(SignoffReductionTable(ListSignoffReductions(db, run)));
}
qint64 SignoffReductionsBare(Db& db) {
    LedgerBenchRows(db);
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT l.管理处, l.地址1, l.地址2, s.室, y.姓名, r.文号, q.签报类型, q.类型详细, q.签报性质, r.项目名称, "
                       "r.减免开始日期, r.减免结束日期, r.OLD应收金额, r.应收金额, r.减免金额 "
                       "FROM 签报减免信息 r JOIN 业主表 y ON y.ZH_ID = r.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
                       "JOIN 楼表 l ON l.L_ID = s.L_ID JOIN 签报情况表 q ON q.文号字 = r.文号 "
                       "WHERE r.减免日期 >= '2024-03-01' AND r.减免日期 < '2024-04-01' ORDER BY l.管理处, r.文号")));
}

AssessmentRun ReportBenchAssessment() {
    AssessmentRun run{QStringLiteral("D01"), QStringLiteral("202412"), {}};
    for (const QString& code : ReportBenchItems()) run.items << ReportCode{code, code};
    return run;
}
ReportTablePtr AdvanceCollectionStep(Db& db) {
    const AssessmentRun run = ReportBenchAssessment();
    const AdvanceMatrix m = BuildAdvanceMatrix(run.month, AdvanceSums(db, run));
    ReportTable t;
    t.format = QStringLiteral("业户|01|02|03|04|05|06|07|08|09|10|11|12|以后年度|合计");
    for (int r = 2; r < 16; ++r) {
        QStringList cells;
        for (int c = 0; c < 15; ++c) cells << m.cells[r][c];
        t.add(cells);
    }
    return std::make_shared<const ReportTable>(std::move(t));
}
qint64 AdvanceCollectionBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT substr(w.ZJ_SKRQ, 1, 7), w.ZJ_CNY, SUM(w.ZJ_JE) FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID "
                       "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID JOIN 设置管理处 g ON g.GYD_DH = l.管理处 "
                       "WHERE w.ZJ_SKRQ < '2025-01-01' AND w.ZJ_CNY >= '202401' AND g.对应部门代号 = 'D01' "
                       "GROUP BY substr(w.ZJ_SKRQ, 1, 7), w.ZJ_CNY")));
}
ReportTablePtr ActualCollectionStep(Db& db) {
    const AssessmentRun run = ReportBenchAssessment();
    return std::make_shared<const ReportTable>(BuildActualTable(run, ActualSums(db, run)));
}
qint64 ActualCollectionBare(Db& db) {
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT w.ZJ_LX, w.ZJ_CNY, SUM(w.ZJ_JE) FROM WYZJ w JOIN 业主表 y ON y.ZH_ID = w.ZH_ID "
                       "JOIN 室表 s ON s.S_ID = y.S_ID JOIN 楼表 l ON l.L_ID = s.L_ID JOIN 设置管理处 g ON g.GYD_DH = l.管理处 "
                       "WHERE w.ZJ_SKRQ >= '2024-01-01' AND w.ZJ_SKRQ < '2025-01-01' AND g.对应部门代号 = 'D01' "
                       "GROUP BY w.ZJ_LX, w.ZJ_CNY")));
}

// The comprehensive monthly report of December 2024, editions B and C: by office over both
// offices, and by room over every room of B1. Its bare query: the same joins, lists and month
// window (each date's month taken plainly), summed per group, charge month and the months of
// the dates.
const QString kMonthlyBenchMonth = QStringLiteral("202412");

QStringList ReportBenchColumn(Db& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) out << q.value(0).toString();
    return out;
}

MonthlyInputs MonthlyBenchInputs(Db& db, MonthlyEditionKind edition, bool byRoom) {
    MonthlyInputs in;
    in.edition = edition;
    in.month = kMonthlyBenchMonth;
    in.grouping = byRoom ? MonthlyGrouping::Room : MonthlyGrouping::Office;
    for (const ReportCode& o : byRoom ? QList<ReportCode>{kOffice} : kBothOffices) in.offices << o.code;
    in.items = ReportBenchColumn(db, QStringLiteral("SELECT DH FROM SETUPSFXM ORDER BY 1"));
    in.natures = ReportBenchColumn(db, QStringLiteral("SELECT DISTINCT 房屋性质 FROM 室表 WHERE 房屋性质 IS NOT NULL ORDER BY 1"));
    if (byRoom) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID FROM 室表 S JOIN 楼表 L ON L.L_ID = S.L_ID WHERE L.管理处 = ?"),
                              {kOffice.code});
        while (q.next()) in.units << q.value(0).toLongLong();
    }
    return in;
}

ReportTablePtr MonthlyStep(Db& db, MonthlyEditionKind edition, bool byRoom) {
    const MonthlyInputs in = MonthlyBenchInputs(db, edition, byRoom);
    const MonthlyRun run = RunMonthlyReport(db, in);
    if (!run.report) throw DbError(-1, run.problem ? run.problem->text : QStringLiteral("no report"));
    return std::make_shared<const ReportTable>(
        MonthlyReportTable(*run.report, MonthlyGroupingWordOf(in.scope, in.grouping)));
}

qint64 MonthlyBare(Db& db, bool byRoom) {
    const MonthlyInputs in = MonthlyBenchInputs(db, MonthlyEditionKind::B, byRoom);
    const QString month = QStringLiteral("(substr(%1,1,4) || substr(%1,6,2))");
    const auto m = [&](const char* c) { return month.arg(QString::fromUtf8(c)); };
    QVariantList p;
    QString where = QStringLiteral("L.管理处 IN (%1)").arg(monthly_sql::Marks(in.offices.size()));
    p += monthly_sql::Values(in.offices);
    where += QStringLiteral(" AND W.ZJ_LX IN (%1) AND W.FWXZ_DH IN (%2)")
                 .arg(monthly_sql::Marks(in.items.size()), monthly_sql::Marks(in.natures.size()));
    p += monthly_sql::Values(in.items) + monthly_sql::Values(in.natures);
    const QString y01 = kMonthlyBenchMonth.left(4) + QStringLiteral("01");
    where += QStringLiteral(" AND (W.ZJ_CNY >= ? OR W.ZJ_SKRQ IS NULL OR %1 >= ? OR %2 >= ? OR %3 >= ? OR %4 BETWEEN ? AND ? "
                            "OR (W.ZJ_JZRQ IS NOT NULL AND W.ZJ_TZRQ IS NOT NULL AND W.ZJ_TKRQ IS NULL))")
                 .arg(m("W.ZJ_SKRQ"), m("W.ZJ_TZRQ"), m("W.ZJ_TKRQ"), m("W.ZJ_BDRQ"));
    p << y01 << y01 << y01 << y01 << y01 << kMonthlyBenchMonth;
    const QString key = byRoom ? QStringLiteral("S.S_ID") : QStringLiteral("L.管理处");
    return BenchReadAll(db.execStreamed(
        QStringLiteral("SELECT %1, W.ZJ_CNY, %3, SUM(W.ZJ_JE), SUM(W.收入) FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID "
                       "JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID WHERE %2 GROUP BY %4")
            .arg(key, where, kBenchDateMonths, BenchFirstColumns(7)),
        p));
}

// The graded monthly report of office B1, item 01, December 2024: every household pays the
// item on one graded standard of three items (the second replaced by the third in July).
// The standard is written into the company once (kept companies keep it).
void GradedBenchPrepare(Db& db) {
    static bool done = false;
    if (done) return;
    done = true;
    Transaction t(db);
    if (!db.exists(QStringLiteral("SELECT 1 FROM 分等收费标准明细 WHERE 分等代号 = 'BG1'")))
        db.exec(QStringLiteral("INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 比例, 执行年月, 取消年月) VALUES "
                               "('BG1', 'G1', '服务费', 60, 202301, NULL), ('BG1', 'G2', '能耗费', 40, 202301, 202407), "
                               "('BG1', 'G3', '绿化费', 40, 202407, NULL)"));
    db.exec(QStringLiteral("UPDATE WYDJ SET 分等标准 = 'BG1' WHERE DH = '01' AND Histroy = 0 AND 分等标准 IS NULL"));
    t.commit();
}
GradedRun GradedBenchRun(Db& db) {
    GradedRun run{kOffice, {QStringLiteral("01"), QStringLiteral("物业费")}, QStringLiteral("202412"), {}};
    for (const ReportCode& n : LoadReportNatures(db)) run.natures << n.code;
    return run;
}
ReportTablePtr GradedMonthlyStep(Db& db) {
    GradedBenchPrepare(db);
    const GradedReport r = RunGradedReport(db, GradedBenchRun(db));
    auto table = std::make_shared<ReportTable>();
    QStringList header;
    for (int c = 0; c < kGradedCols; ++c) header << GradedHeader(1, c);
    table->format = header.join(u'|');
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList row;
        for (int c = 0; c < kGradedCols; ++c) row << r.gridText(i, c);
        table->add(row);
    }
    return table;
}
qint64 GradedMonthlyBare(Db& db) {
    GradedBenchPrepare(db);
    const GradedRun run = GradedBenchRun(db);
    QVariantList p = {run.office.code, run.item.code};
    p += monthly_sql::Values(run.natures);
    p << run.item.code;
    const QString window = MonthlyWindowSql(p, ReportMonth::Of(202412));
    return BenchReadAll(db.execStreamed(
        QStringLiteral("SELECT W.ZJ_CNY, %3, SUM(W.ZJ_JE) FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID "
                       "JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID WHERE L.管理处 = ? AND W.ZJ_LX = ? "
                       "AND W.FWXZ_DH IN (%1) AND EXISTS (SELECT 1 FROM WYDJ J WHERE J.ZH_ID = W.ZH_ID AND J.DH = ? "
                       "AND J.分等标准 IS NOT NULL AND J.Histroy = 0) AND %2 GROUP BY %4")
            .arg(monthly_sql::Marks(run.natures.size()), window, kBenchDateMonths, BenchFirstColumns(6)),
        p));
}

// The month-range report's estate run over both offices, every item, 2024's twelve months.
RangeRun MonthRangeBenchRun(Db& db) {
    RangeRun run;
    run.offices = kBothOffices;
    run.items = ReportBenchItems();
    for (const ReportCode& n : LoadReportNatures(db)) run.natures << n.code;
    run.first = QStringLiteral("202401");
    run.last = QStringLiteral("202412");
    return run;
}
ReportTablePtr MonthRangeStep(Db& db) {
    const RangeReport r = RunEstateRange(db, MonthRangeBenchRun(db));
    auto table = std::make_shared<ReportTable>();
    table->format = kRangeFormat;
    for (const QStringList& row : r.rows) table->add(row);
    return table;
}
qint64 MonthRangeBare(Db& db) {
    const RangeRun run = MonthRangeBenchRun(db);
    QVariantList p = {kBothOffices[0].code, kBothOffices[1].code};
    p += monthly_sql::Values(run.items) + monthly_sql::Values(run.natures);
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT W.ZJ_CNY, %3, SUM(W.ZJ_JE), COUNT(*) FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID "
                       "JOIN 室表 S ON S.S_ID = Y.S_ID JOIN 楼表 L ON S.L_ID = L.L_ID WHERE L.管理处 IN (?, ?) "
                       "AND W.ZJ_LX IN (%1) AND W.FWXZ_DH IN (%2) GROUP BY %4")
            .arg(monthly_sql::Marks(run.items.size()), monthly_sql::Marks(run.natures.size()), kBenchDateMonths,
                 BenchFirstColumns(6)),
        p));
}

// The unit run over the first building of office B1 ("(所有)": its hundred rooms) and the
// building run over every building of B1, as the estate run; each beside the same aggregate
// query over its scope.
RangeScope UnitRangeBenchScope(Db& db) {
    return {RangeScope::Units, ReportBenchBuildings(db).value(0), true, {}};
}
RangeScope BuildingRangeBenchScope(Db& db) { return {RangeScope::Buildings, 0, false, ReportBenchBuildings(db)}; }
ReportTablePtr ScopeRangeStep(Db& db, const RangeScope& scope) {
    const RangeReport r = RunScopeRange(db, MonthRangeBenchRun(db), scope);
    auto table = std::make_shared<ReportTable>();
    table->format = kRangeFormat;
    for (const QStringList& row : r.rows) table->add(row);
    return table;
}
qint64 ScopeRangeBare(Db& db, const RangeScope& scope) {
    const RangeRun run = MonthRangeBenchRun(db);
    QVariantList p;
    QString where;
    if (scope.wholeBuilding) {
        where = QStringLiteral("S.L_ID = ?");
        p << scope.building;
    } else {
        where = QStringLiteral("S.L_ID IN (%1)").arg(monthly_sql::Marks(scope.ids.size()));
        for (qint64 id : scope.ids) p << id;
    }
    p += monthly_sql::Values(run.items) + monthly_sql::Values(run.natures);
    return BenchReadAll(db.exec(
        QStringLiteral("SELECT W.ZJ_CNY, %4, SUM(W.ZJ_JE), COUNT(*) FROM WYZJ W JOIN 业主表 Y ON W.ZH_ID = Y.ZH_ID "
                       "JOIN 室表 S ON S.S_ID = Y.S_ID WHERE %1 AND W.ZJ_LX IN (%2) AND W.FWXZ_DH IN (%3) GROUP BY %5")
            .arg(where, monthly_sql::Marks(run.items.size()), monthly_sql::Marks(run.natures.size()), kBenchDateMonths,
                 BenchFirstColumns(6)),
        p));
}

struct ReportStep {
    const char* name;
    std::function<ReportTablePtr(Db&)> run;
    std::function<qint64(Db&)> bare;
};
const ReportStep kReportSteps[] = {
    {"charge_summary", ChargeSummaryStep, ChargeSummaryBare},
    {"collection_summary", CollectionSummaryStep, CollectionSummaryBare},
    {"collection_detail", CollectionDetailStep, CollectionDetailBare},
    {"daily_collection", DailyCollectionStep, DailyCollectionBare},
    {"routine_items", RoutineItemsStep, RoutineItemsBare},
    {"collection_status", CollectionStatusStep, CollectionStatusBare},
    {"graded_monthly", GradedMonthlyStep, GradedMonthlyBare},
    {"month_range", MonthRangeStep, MonthRangeBare},
    {"month_range_unit", [](Db& db) { return ScopeRangeStep(db, UnitRangeBenchScope(db)); },
     [](Db& db) { return ScopeRangeBare(db, UnitRangeBenchScope(db)); }},
    {"month_range_building", [](Db& db) { return ScopeRangeStep(db, BuildingRangeBenchScope(db)); },
     [](Db& db) { return ScopeRangeBare(db, BuildingRangeBenchScope(db)); }},
    {"property_summary", PropertySummaryStep, PropertySummaryBare},
    {"vacant_rooms", VacantRoomsStep, VacantRoomsBare},
    {"room_ledger", RoomLedgerStep, RoomLedgerBare},
    {"room_list", RoomListStep, RoomListBare},
    {"resident_summary", ResidentSummaryStep, ResidentSummaryBare},
    {"signoff_reductions", SignoffReductionsStep, SignoffReductionsBare},
    {"advance_collection", AdvanceCollectionStep, AdvanceCollectionBare},
    {"actual_collection", ActualCollectionStep, ActualCollectionBare},
    {"monthly_b_office", [](Db& db) { return MonthlyStep(db, MonthlyEditionKind::B, false); }, [](Db& db) { return MonthlyBare(db, false); }},
    {"monthly_c_office", [](Db& db) { return MonthlyStep(db, MonthlyEditionKind::C, false); }, [](Db& db) { return MonthlyBare(db, false); }},
    {"monthly_b_room", [](Db& db) { return MonthlyStep(db, MonthlyEditionKind::B, true); }, [](Db& db) { return MonthlyBare(db, true); }},
    {"monthly_c_room", [](Db& db) { return MonthlyStep(db, MonthlyEditionKind::C, true); }, [](Db& db) { return MonthlyBare(db, true); }},
    {"arrears_list", ArrearsListStep, ArrearsListBare},
    {"overpayment_list", OverpaymentListStep, OverpaymentListBare},
    {"item_arrears_detail", ItemArrearsDetailStep, ItemArrearsDetailBare},
    {"item_overpayment_detail", ItemOverpaymentDetailStep, ItemOverpaymentDetailBare},
    {"item_arrears_summary", ItemArrearsSummaryStep, ItemArrearsSummaryBare},
    {"item_overpayment_summary", ItemOverpaymentSummaryStep, ItemOverpaymentSummaryBare},
    {"collection_analysis", CollectionAnalysisStep, CollectionAnalysisBare},
    {"yearly_receipts", YearlyReceiptsStep, YearlyReceiptsBare},
    {"yearly_receipts_detail", YearlyReceiptsDetailStep, YearlyReceiptsDetailBare},
    {"refund_statistics", RefundStatisticsStep, RefundStatisticsBare},
};

// ---- Measuring, one report a process -------------------------------------------------------

constexpr int kShortStepTurns = 15;

// A child: runs one report (its work up to its table) and its bare query, shows the table in a
// grid and exports the grid; prints "step <run ms> <bare ms> <peak rss kb> <note>".
int ReportBenchChild(const QString& name, const QString& database, const QString& folder) {
    const ReportStep* step = nullptr;
    for (const ReportStep& s : kReportSteps)
        if (name == QLatin1String(s.name)) step = &s;
    if (!step) return 2;
    try {
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(database));
        const qint64 bareRows = step->bare(*db);  // warms the cache
        // The run is the report's work up to its table, as the runner hands it to the window;
        // showing the table in the grid is timed apart.
        // Each run's table is let go before the next run builds its own, so that the peak is
        // one run's (and its export's).
        ReportTablePtr table = step->run(*db);
        // Bare and run take turns, three times each, and the better of each counts: the
        // machine's other work only adds time, and taking turns gives both the same load. A
        // step of a few milliseconds, which a moment's load doubles, takes fifteen turns.
        double runMs = 0, bareMs = 0;
        int turns = 0;
        const auto turn = [&] {
            const double bare = BenchBestMs(1, [&] { step->bare(*db); });
            table.reset();
            const double run = BenchBestMs(1, [&] { table = step->run(*db); });
            if (turns == 0 || bare < bareMs) bareMs = bare;
            if (turns == 0 || run < runMs) runMs = run;
            ++turns;
        };
        while (turns < 3) turn();
        while (bareMs < kVerdictMinBareMs && turns < kShortStepTurns) turn();
        const long runPeakKb = BenchPeakRssKb();
        FlexGrid grid;
        grid.setFixedRows(1);
        const double showMs = BenchBestMs(1, [&] { ShowReportTable(grid, table); });
        const long shownPeakKb = BenchPeakRssKb();
        QList<int> columns;
        for (int c = 0; c < grid.cols(); ++c) columns << c;
        const QString path = folder + QStringLiteral("/%1.xlsx").arg(name);
        const double exportMs = BenchBestMs(1, [&] {
            WriteWorkbook(path, {BuildGridExportSheet(grid, columns, QStringLiteral("report"), QStringLiteral("report"),
                                                      QString(), QDate(2024, 4, 1))});
        });
        std::printf("step %.3f %.3f %ld %lld rows, %lld read bare; shown in %.0f ms; export %.0f ms, %.1f MB; "
                    "peak %ld MB after the runs, %ld MB shown\n",
                    runMs, bareMs, BenchPeakRssKb(), static_cast<long long>(table->rows.size()),
                    static_cast<long long>(bareRows), showMs, exportMs, QFile(path).size() / 1048576.0, runPeakKb / 1024,
                    shownPeakKb / 1024);
        QFile::remove(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(name), e.what());
        return 1;
    }
    return 0;
}

// Generates the company (unless kept from an earlier run) and runs every report on it;
// returns the worst ratio of the reports whose bare query took at least kVerdictMinBareMs.
// `only` names the reports to run (all when empty).
double ReportBenchOnDatabase(const QString& label, const QString& database, const QString& folder, int households,
                             bool reuse, const QStringList& only) {
    {
        // A kept company is brought up to this program's schema, as the program's start would.
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(database));
        QElapsedTimer upgrade;
        upgrade.start();
        const int version = SchemaVersion(*db);
        EnsureSchema(*db);
        if (reuse && version != SchemaVersion(*db))
            std::printf("%s: schema brought from version %d to %d in %.1f s\n", qPrintable(label), version, SchemaVersion(*db),
                        upgrade.elapsed() / 1000.0);
    }
    if (!reuse) {
        std::unique_ptr<Db> db = Db::Open(CompanyBenchSpec(database));
        QElapsedTimer clock;
        clock.start();
        GenerateCompany(*db, households);
        std::printf("%s: company of %d households written in %.1f s\n", qPrintable(label), households,
                    clock.elapsed() / 1000.0);
    }
    std::printf("%s:\n", qPrintable(label));
    double worst = 0;
    for (const ReportStep& s : kReportSteps) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(s.name))) continue;
        const CompanyStepResult r = SpawnCompanyStep(QString::fromLatin1(s.name), database, folder);
        if (!r.ok) {
            std::printf("  %s FAILED\n", s.name);
            worst = 1e9;
            continue;
        }
        const double ratio = r.bareMs > 0 ? r.screenMs / r.bareMs : 0;
        CountInVerdict(worst, ratio, r.bareMs);
        std::printf("  %s: run %.1f ms, bare %.1f ms (%s)\n", s.name, r.screenMs, r.bareMs, qPrintable(r.note));
        std::printf("ratio %s %.2f\n", s.name, ratio);
        std::printf("rss_mb %s %ld\n", s.name, r.peakKb / 1024);
    }
    return worst;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const CompanyBenchArgs args = ParseCompanyBenchArgs(app.arguments());
    gAllOffices = true;
    if (!args.step.isEmpty()) return ReportBenchChild(args.step, args.database, args.folder);
    if (args.households < 200) {
        std::fprintf(stderr, "usage: %s [--households N], N at least 200\n", argv[0]);
        return 2;
    }
    QTemporaryDir temporary;
    const QString folder = args.folder.isEmpty() ? temporary.path() : QDir(args.folder).absolutePath();
    QDir().mkpath(folder);
    QStringList lines;
    try {
        RunCompanyBench(args, folder, QStringLiteral("tv_reports"), [&](const QString& label, const QString& database, bool reuse) {
            const double worst = ReportBenchOnDatabase(label, database, folder, args.households, reuse, args.only);
            lines << QStringLiteral("ratio %1 %2").arg(label).arg(worst, 0, 'f', 2);
        });
    } catch (const DbError& e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    for (const QString& l : lines) std::printf("%s\n", qPrintable(l));
    return 0;
}
